#pragma once

/// Joins several lambdas into one callable for std::visit over a variant,
/// each lambda taking one of its alternatives.
template <typename... F>
struct TOverloaded : F... {
    using F::operator()...;
};

// clang 14 does not yet deduce an aggregate's arguments by itself.
template <typename... F>
TOverloaded(F...) -> TOverloaded<F...>;
