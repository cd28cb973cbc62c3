/*
 * Process entry point; the exit code is whatever App::Main returns.
 */
#include "app/App.h"

int main(int argc, char** argv) { return zob::App::Main(argc, argv); }
