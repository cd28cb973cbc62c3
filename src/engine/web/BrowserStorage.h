#pragma once

#include <string>

// The browser keeps files in memory; these make a folder of them last across reloads, in the page's
// IndexedDB. Main thread only.
namespace zob::engine::web {

// Mounts IndexedDB at `folder` and starts reading it back; StorageReady() turns true once it has (or
// once it is known that nothing can be kept: the page then plays with what is in memory).
void MountStorage(const std::string& folder);
bool StorageReady();
// Saves what changed under the folder. Asynchronous: a call while a save runs makes one more
// follow it, so the last write always reaches the database.
void FlushStorage();
// True while a save is running or waiting.
bool StorageSaving();

}  // namespace zob::engine::web
