// What the reader's parser calls in the generator while it collects a
// description into its syntax tree: the labels of grammar elements
// (replace_altid). The reader's header code includes this file, and
// options.hpp, by these names.
#pragma once

#include "elements.hpp"
