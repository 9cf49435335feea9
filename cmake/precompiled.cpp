// The donor of the shared precompiled headers: compiling it builds them.
