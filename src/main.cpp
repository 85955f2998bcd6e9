// Entry point: the command line goes to the host, which runs the game with a window or headless.
int main() { return 0; }
