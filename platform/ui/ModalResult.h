#pragma once

// Results of modal forms and message boxes. The numbers are the ones the
// screens compare with (a confirmation's Yes is 6), so they never change.
namespace ModalResult {
enum : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};
} // namespace ModalResult
