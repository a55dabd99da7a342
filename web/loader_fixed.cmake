# Run after the page's program is linked (cmake -DOUT=<folder> -P web/loader_fixed.cmake): makes
# the loader the same bytes on every build. The file packager names the data package by the path
# it was written to and gives it a random id (used only to cache it, which the page does not do);
# the loader gets the package's file name and, for the id, the package's own SHA-256 instead.
file(READ ${OUT}/mokurin.js js)
file(SHA256 ${OUT}/mokurin.data id)
string(REPLACE "${OUT}/mokurin.data" "mokurin.data" js "${js}")
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"sha256-${id}\"" js "${js}")
file(WRITE ${OUT}/mokurin.js "${js}")
