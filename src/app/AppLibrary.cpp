// Keeps zob_app a real archive while the composition root is being written.
namespace zob { void AppLibraryAnchor() {} }
