/*
 * Passes the storage calls on to C functions, handing over the folder as a C string and reading a
 * nonzero answer as true.
 */
#include "engine/web/BrowserStorage.h"

extern "C" {
void zob_storage_mount(const char* folder);
int zob_storage_ready();
void zob_storage_flush();
int zob_storage_saving();
}

namespace zob::engine::web {

void MountStorage(const std::string& folder) { zob_storage_mount(folder.c_str()); }
bool StorageReady() { return zob_storage_ready() != 0; }
void FlushStorage() { zob_storage_flush(); }
bool StorageSaving() { return zob_storage_saving() != 0; }

}  // namespace zob::engine::web
