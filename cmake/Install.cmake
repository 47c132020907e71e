# Install helpers shared by the programs' folders.

include(GNUInstallDirs)

# The hicolor sizes the application icon is drawn at (app/resources/hicolor).
set(TELMIRA_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(TELMIRA_GZIP gzip)

# Installs a roff man page (e.g. app/telmira.1) into its section, compressed
# as Debian expects when gzip is there.
function(telmira_install_man_page source)
    if(NOT UNIX OR APPLE)
        return()
    endif()
    get_filename_component(name ${source} NAME)
    get_filename_component(path ${source} ABSOLUTE)
    string(REGEX REPLACE "^.*\\.([1-9])$" "\\1" section ${name})
    if(NOT TELMIRA_GZIP)
        install(FILES ${path} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
        return()
    endif()
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${path} ${copy}
        COMMAND ${TELMIRA_GZIP} -9nf ${copy}
        DEPENDS ${path}
        COMMENT "Compressing the man page ${name}"
        VERBATIM)
    add_custom_target(man-${name} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
