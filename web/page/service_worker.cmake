# Writes the page's service worker from its template: the files of the site it keeps, and the
# version of the site, a hash of those files, under which it keeps them. Any change to any file
# makes a new version, which replaces the kept files as a whole.
# cmake -DSITE=<site folder> -DFILES=<file,file...> -DTEMPLATE=<sw.js.in> -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(contents "")
set(urls "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND contents "${file} ${digest}\n")
    # The page is kept under its folder's address, which is the one visitors open.
    if(file STREQUAL "index.html")
        set(file "")
    endif()
    list(APPEND urls "'./${file}'")
endforeach()
# The service worker's own code belongs to the version too.
file(SHA256 ${TEMPLATE} digest)
string(APPEND contents "sw.js ${digest}\n")
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN urls ", " SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
