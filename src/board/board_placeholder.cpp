// The board layout library grows with the Topics, People and Time Summary boards.
namespace vantrelle::board {
int layout_library_version() { return 1; }
}  // namespace vantrelle::board
