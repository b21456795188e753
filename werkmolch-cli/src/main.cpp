#include "app.hpp"

int main(int argc, char** argv) {
  return werkmolch_cli::run_main(argc, argv);
}
