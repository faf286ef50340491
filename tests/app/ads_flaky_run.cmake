# A first start and its first matches played headless on an ad network that fills about half its
# loads and fails some shows: every ad request ends, and nothing waits or stays on screen at quit.
add_test(NAME app.ads_flaky_run
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/app/ads_flaky_run_check.py $<TARGET_FILE:pocket-party>
                 ${CMAKE_BINARY_DIR}/test-data/ads-flaky-run)
set_tests_properties(app.ads_flaky_run PROPERTIES TIMEOUT 240)
