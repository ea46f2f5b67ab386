// Visibility of the classes and functions the Cablo library exports.
#pragma once
#define CABLO_API __attribute__((visibility("default")))
