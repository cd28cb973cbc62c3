// Keeps zob_game a real archive while its folders are still being filled.
namespace zob { void GameLibraryAnchor() {} }
