#include <vector>
#include <unistd.h>
