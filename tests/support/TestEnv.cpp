// Shared helpers of the test support library live beside this file.
