# Run by CPack (CPACK_PRE_BUILD_SCRIPTS in Packaging.cmake) on the staging
# tree, after the install and before the .deb is made: adds what only the
# Debian package holds. Other generators are left alone.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY "${root}/bin")
    message(FATAL_ERROR "no staging tree at ${root}")
endif()

# The changelog's newest entry must be this package's version: a new version
# needs its entry in cmake/debian/changelog before it can be packaged.
set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(STRINGS "${CPACK_TELMIRA_CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^${CPACK_PACKAGE_NAME} \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CPACK_TELMIRA_CHANGELOG}: no entry at the top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "${CPACK_TELMIRA_CHANGELOG}: newest entry is ${CMAKE_MATCH_1}, "
                        "the package is ${version}: add an entry for ${version}")
endif()
if(NOT CPACK_TELMIRA_GZIP)
    message(FATAL_ERROR "gzip is needed for the Debian changelog")
endif()
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
execute_process(COMMAND ${CPACK_TELMIRA_GZIP} -9nc "${CPACK_TELMIRA_CHANGELOG}"
                OUTPUT_FILE ${doc}/changelog.Debian.gz
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip ${CPACK_TELMIRA_CHANGELOG}: ${failed}")
endif()

# Lintian's tags that are wrong for this package, each with its reason.
file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
file(COPY_FILE ${CPACK_TELMIRA_LINTIAN_OVERRIDES} ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME})

# .comment only names the compiler that built each object.
if(NOT CPACK_TELMIRA_OBJCOPY)
    message(FATAL_ERROR "objcopy is needed to take .comment out of the programs")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${root}/*)
foreach(file IN LISTS files)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CPACK_TELMIRA_OBJCOPY} --remove-section=.comment ${file}
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "objcopy ${file}: ${failed}")
        endif()
    endif()
endforeach()
