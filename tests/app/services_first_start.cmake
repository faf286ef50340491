# A first start with no network, played headless: the consent step answers itself and stores
# its keys, and the analytics file's every line is JSON.
set(services_data ${CMAKE_BINARY_DIR}/test-data/services-first-start)
add_test(NAME app.services_empty_data_folder COMMAND ${CMAKE_COMMAND} -E rm -rf ${services_data})
set_tests_properties(app.services_empty_data_folder PROPERTIES FIXTURES_SETUP services_empty)
pocket_app_run(app.services_first_start_offline ARGS --headless --seconds 20 --seed 5 --data-dir ${services_data}
               PASS "Autoplay: consent accepted")
set_tests_properties(app.services_first_start_offline PROPERTIES FIXTURES_REQUIRED services_empty
                     FIXTURES_SETUP services_first_start)
add_test(NAME app.services_first_start_left_consent_and_analytics
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/app/services_first_start_check.py ${services_data})
set_tests_properties(app.services_first_start_left_consent_and_analytics PROPERTIES
                     FIXTURES_REQUIRED services_first_start)
