// Keeps the core library non-empty until the components land.
