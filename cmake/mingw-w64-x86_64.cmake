# Cross build for Windows x86-64 with Debian's MinGW-w64, posix thread model
# (package g++-mingw-w64-x86-64-posix; Qt needs std::thread and std::mutex).
# tools/windows/build.sh uses it; by hand:
#   cmake -S . -B build-windows/build -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTELMIRA_QT_WINDOWS=/path/to/qt-mingw
# TELMIRA_QT_WINDOWS (or the environment variable of that name) is Qt 6 built
# for this target (tools/windows/build-qt.sh). moc, rcc and uic come from the
# host's Qt of the same version (Debian's qt6-base-dev-tools), QT_HOST_PATH.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TELMIRA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TELMIRA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TELMIRA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TELMIRA_MINGW_TRIPLET}-windres)

if(NOT TELMIRA_QT_WINDOWS AND DEFINED ENV{TELMIRA_QT_WINDOWS})
    set(TELMIRA_QT_WINDOWS "$ENV{TELMIRA_QT_WINDOWS}")
endif()
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "The host's Qt of the same version (moc, rcc, uic)")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake packages")
endif()
# try_compile projects see none of the cache: hand these on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TELMIRA_QT_WINDOWS QT_HOST_PATH QT_HOST_PATH_CMAKE_DIR)

# Headers, libraries and CMake packages from the MinGW sysroot and the
# Windows Qt only; programs (the compilers, moc, rcc) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TELMIRA_MINGW_TRIPLET})
if(TELMIRA_QT_WINDOWS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TELMIRA_QT_WINDOWS}")
    list(APPEND CMAKE_PREFIX_PATH "${TELMIRA_QT_WINDOWS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
