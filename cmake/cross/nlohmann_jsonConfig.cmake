include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
kva_host_header_library(nlohmann_json::nlohmann_json /usr/include/nlohmann)
set(nlohmann_json_FOUND TRUE)
