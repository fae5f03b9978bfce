/*
 * A program that includes the view header and returns zero.
 */
#include "view/View.h"

int main() { return 0; }
