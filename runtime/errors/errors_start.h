// The errors' start: hands the ground (core/, a floor below) the ways to
// raise a critical error and to show an alert box that its own failures
// need. Called first at start-up, before the ground's own start allocates.
#pragma once

void errors_start();
