// Removed once the library has its first source file.
