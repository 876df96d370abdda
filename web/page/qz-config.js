// The study's addresses. Left empty, the page plays the demo tables beside it (demo/) and keeps
// research and analytics hits in the page's own recorder (window.qzRecorder). A study that
// publishes this folder fills in its own:
//   masterUrl:    the master table (a sheet published as CSV, or a file beside the page)
//   researchUrl:  the research endpoint (.../appdata/qzblockdata2018.php)
//   analyticsUrl: the analytics endpoint
window.qzConfig = {
  masterUrl: '',
  researchUrl: '',
  analyticsUrl: '',
};
