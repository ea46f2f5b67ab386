#include "CKumovarApp.h"

CKumovarApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
