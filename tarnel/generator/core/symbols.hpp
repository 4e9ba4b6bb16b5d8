// Entries of the symbol and node tables as several stages make and read
// them: the key of a terminal, the name of a new rule, and the node kinds and
// domains that belong to this description's own tree.
#pragma once

#include <string>

#include "tables.hpp"
#include "tarnel.hpp"

// A terminal as `symbols` holds it (`normalize_terminal`), from its text as
// written at `loc`. A literal that holds a null character ("\x00") is fatal
// there: "Null character in terminal T".
std::string terminal_key(const std::string& written, YYLTYPE* loc);

// A new rule name made from `base` (encoded, then "_1", "_2", ... while the
// name is taken), entered into `symbols`.
std::string new_symbol(const std::string& base);

// With "%using", the tree classes of the used descriptions (written with
// option ast) are theirs: this description writes, prints and visits only the
// node kinds it declares in its own "%type" lines and the domains that hold
// them.
bool own_kind(const nodeinfo& info);
bool own_domain(const domaininfo& domain);
