// The floor for a whole run: a C++ program that starts and ends, built with
// the same compiler and flags as scfview.
int main() { return 0; }
