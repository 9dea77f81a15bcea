// The display's side of colour searches: candidates are tested against the colours the colour
// coding gives the text (colour_search.h). Installed once at start.
#pragma once

// Installs the display's colours for the search front end.
void InstallDisplaySearchColours();
