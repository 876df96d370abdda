"""qz-report: a report for researchers and authors from the app's research records."""
