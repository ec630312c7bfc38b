include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
kva_host_header_library(CLI11::CLI11 /usr/include/CLI)
set(CLI11_FOUND TRUE)
