#pragma once
// Fault: code in a folder that only groups libraries.
