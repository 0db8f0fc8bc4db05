#pragma once
// Registers the request layer without any window: the five endpoint
// providers, the five repositories and the shared HTTP client, in that
// order. Types already in the locator are kept, so it is safe after a
// partial set-up. The command-line companion and the tests use it; the app
// fills the same entries in setupLocator.
void registerServiceClient();

// Registers the shared HTTP client (the last registration): renewing through
// AuthenticationRepository, and handed to the request functions.
void registerHttp();
