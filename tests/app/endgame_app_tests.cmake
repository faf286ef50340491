# Ten matches in a row through the end-of-match and revive popups, with the save record checked
# against what was played. The game is told it is online, so a host without a network interface
# plays them too instead of holding them behind the no-connection notice.
add_test(NAME app.autoplay_ten_matches_book_the_record
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/app/endgame_session_check.py $<TARGET_FILE:pocket-party>
                 ${CMAKE_BINARY_DIR}/test-data/endgame-session 10
                 --headless --autoplay --seconds 600 --seed 11 --ads never --network online)
set_tests_properties(app.autoplay_ten_matches_book_the_record PROPERTIES TIMEOUT 300)
