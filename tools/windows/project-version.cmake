# Included right after Quorvel's project() call (CMAKE_PROJECT_Quorvel_INCLUDE) by
# tools/windows/build.sh: the packages are named after the version that project() defines,
# which is written here for the script to read. The packages show major.minor.tweak
# (1.1.0.6 is 1.1.6); Windows' version records take all four numbers.
file(WRITE "${CMAKE_BINARY_DIR}/quorvel-version.txt"
    "QUORVEL_PACKAGE_VERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_TWEAK}\n"
    "QUORVEL_VERSION4=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}\n")
