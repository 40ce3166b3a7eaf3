# The same source gives the same binaries wherever and whenever it is built: no folder of
# the build machine's is written into them (file names in debug information, assertions and
# __FILE__ begin with "." for the source folder, which holds every preset's build folder), and
# the Windows linker writes no link time into the program's and the libraries' headers.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
if(WIN32)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
