# A fresh install played by the autoplay policy through a whole ladder of six wins, the trophy
# ceremony with its gifts, and on into the next match. The ceremony is reached from the
# end-of-match popup, so the run is registered once the popup is part of the game. The
# difficulty it ends on depends on the matches lost on the way, which the rotation decides.
# A loss starts the ladder over, and the autoplay loses some minigames often: the run is long
# enough for several tries at six wins in a row whatever order the rotation serves them in.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/game/ui/popup_end_game.cpp)
  return()
endif()
set(trophy_data ${CMAKE_BINARY_DIR}/test-data/trophy)
add_test(NAME app.trophy_empty_data_folder COMMAND ${CMAKE_COMMAND} -E rm -rf ${trophy_data})
set_tests_properties(app.trophy_empty_data_folder PROPERTIES FIXTURES_SETUP trophy_empty)
pocket_app_run(app.trophy_six_wins_then_the_ceremony_then_the_next_match
               ARGS --headless --autoplay --seconds 1800 --seed 3 --data-dir ${trophy_data}
               PASS "Scene .Scene_NangCup. loaded.*Reward screen: ladder 1 completed, [0-9]+ matches played, [0-9]+ won, ladder position 0, difficulty [0-9]+.*Autoplay: the first gift opened.*Autoplay: on to the next match from the reward screen.*Loading scene '[0-9]+_[A-Za-z]+'.*Scene '[0-9]+_[A-Za-z]+' loaded")
set_tests_properties(app.trophy_six_wins_then_the_ceremony_then_the_next_match PROPERTIES
                     FIXTURES_REQUIRED trophy_empty)

# The same ceremony from a record one win before the end of the ladder, so it does not hang on
# five earlier wins.
add_test(NAME app.trophy_last_win_of_the_ladder_opens_the_ceremony
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/app/trophy_ladder_check.py $<TARGET_FILE:pocket-party>
                 ${CMAKE_BINARY_DIR}/test-data/trophy-seeded --headless --autoplay --seconds 240 --seed 5)
set_tests_properties(app.trophy_last_win_of_the_ladder_opens_the_ceremony PROPERTIES TIMEOUT 300)
# Without any ad: no interstitial, no paid gift; the policy still gets through.
add_test(NAME app.trophy_ceremony_without_ads
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/app/trophy_ladder_check.py $<TARGET_FILE:pocket-party>
                 ${CMAKE_BINARY_DIR}/test-data/trophy-no-ads --headless --autoplay --seconds 240 --seed 5 --ads never)
set_tests_properties(app.trophy_ceremony_without_ads PROPERTIES TIMEOUT 300)
