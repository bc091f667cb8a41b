# find_package(zebcore): the imported target zebcore::zebcore, the shared
# library with its include folder. It depends on nothing else.
include(${CMAKE_CURRENT_LIST_DIR}/zebcoreTargets.cmake)
