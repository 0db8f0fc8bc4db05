#pragma once
#include <cstdint>
#include <string>

// A picture drawn from a path: the same path always gives the same PNG bytes.
std::string generatedPng(const std::string &key, int width, int height);
