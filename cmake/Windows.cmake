# The Windows build's own parts: each program carries the application icon
# and its version information (app/resources/telmira.rc.in). The packages
# (zip and installer) are made by tools/windows/build.sh.

set(TELMIRA_RC_ICON ${CMAKE_SOURCE_DIR}/app/resources/telmira.ico)
# Four numbers, as Windows shows them: 2.1 is 2,1,0,0.
set(numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        list(APPEND numbers 0)
    else()
        list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN numbers "," TELMIRA_RC_VERSION_COMMAS)

function(telmira_windows_resource target description)
    set(TELMIRA_RC_NAME ${target})
    set(TELMIRA_RC_DESCRIPTION "${description}")
    set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/app/resources/telmira.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${TELMIRA_RC_ICON})
endfunction()

telmira_windows_resource(telmira "DOMOWY TELMIRA configuration tool")
telmira_windows_resource(telmira-cli "DOMOWY TELMIRA configuration tool, command line")
