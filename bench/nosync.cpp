// Preloaded by bench/ondisk.sh into a build's installer to time it as it
// would run without putting anything on the disk: every call that waits
// for data to reach the disk returns at once, as if done. The difference
// to the same build's own run is what its syncs cost, apart from whatever
// else changed since an older build.
//   c++ -shared -fPIC -O2 bench/nosync.cpp -o nosync.so
#include <cstdint>

extern "C" {
int fsync(int) { return 0; }
int fdatasync(int) { return 0; }
int syncfs(int) { return 0; }
int sync_file_range(int, int64_t, int64_t, unsigned) { return 0; }
void sync(void) {}
}
