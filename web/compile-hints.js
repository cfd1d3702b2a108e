//# allFunctionsCalledOnLoad
// Put before the runtime's glue (--extern-pre-js): Chromium then compiles
// every function of the file as it streams in, rather than each as it is
// first called while the program starts.
