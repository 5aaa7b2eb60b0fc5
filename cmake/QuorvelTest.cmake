# quorvel_test(<name> LINK <library> [LABEL <label>] [SCREENS <file>] [GUILESS])
#
# A Qt Test suite <name>.cpp beside the library it tests, linked to that library alone. Suites
# with windows run offscreen on a 1920 x 1080 screen unless they name their own screens (a file
# in tests/support); GUILESS suites run without any.
function(quorvel_test name)
    cmake_parse_arguments(TEST "GUILESS" "LINK;LABEL;SCREENS" "" ${ARGN})
    if(NOT TEST_LABEL)
        set(TEST_LABEL unit)
    endif()
    if(NOT TEST_SCREENS)
        set(TEST_SCREENS screen-1920x1080.json)
    endif()
    qt_add_executable(${name} ${name}.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${name} PRIVATE ${TEST_LINK} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${TEST_LABEL})
    if(NOT TEST_GUILESS)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/${TEST_SCREENS};QT_QPA_FONTDIR=/usr/share/fonts/truetype")
    endif()
endfunction()
