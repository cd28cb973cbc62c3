// Keeps the library a real archive while it is being filled.
namespace zob {
void NetLibraryAnchor() {}
}  // namespace zob
