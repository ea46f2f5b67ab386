#include "CUpdaterApp.h"

CUpdaterApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
