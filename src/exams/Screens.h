#pragma once

namespace telvo::exams {

// Registers the screens of exams and marks with the screen registry, by
// window name, and the report design of the annual marks report.
void registerScreens();

} // namespace telvo::exams
