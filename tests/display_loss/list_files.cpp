// Prints a folder's file listing (file_listing.h), which the display-loss
// check sets beside the listing its preloaded library made at the loss.
//
//   display_loss_listing FOLDER

#include <cstdio>

#include "tests/display_loss/file_listing.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: display_loss_listing FOLDER\n");
    return 2;
  }
  const std::string listing = FileListing(argv[1]);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}
