// SPDX-License-Identifier: GPL-3.0-or-later
// One visitor from several lambdas, for std::visit over the request and reading variants.
#pragma once

template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Clang before 17 does not deduce an aggregate's template arguments by itself.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
