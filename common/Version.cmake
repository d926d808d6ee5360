# korimbo_version: the version block and GetFileVersionNumbers/GetFileVersionString
