// Lighthouse on the built site (not a test: it prints scores and figures).
// The site is served gzipped on loopback (web/tools/serve.mjs); Lighthouse
// (npm, pinned in package.json) runs its mobile defaults on Debian's Chromium.
//
//   node tests/web/lighthouse.mjs [--runs 3] [--out folder] [--before folder] [--query samples=0]    (scripts/web-lighthouse)
//
// --before: another build of the site (an older one) scored in the same run,
// the two in turn, so both meet the same load. --query: a query string for
// this build's page (the page's own, such as samples=0, to try them).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { SITE, findChromium } from './harness.mjs';
import { serve } from '../../web/tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const arg = (name, dflt) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : dflt;
};
const RUNS = Number(arg('runs', 3));
const BEFORE = arg('before', '') && path.resolve(arg('before', ''));
const QUERY = arg('query', '');
const OUT = path.resolve(arg('out', path.join(here, '../../build/web/lighthouse')));
const cli = path.join(here, 'node_modules/lighthouse/cli/index.js');
if (!fs.existsSync(cli)) {
  console.error('lighthouse: not installed; scripts/web-lighthouse installs it from the lock file');
  process.exit(1);
}
fs.mkdirSync(OUT, { recursive: true });

const root = typeof process.getuid === 'function' && process.getuid() === 0;
const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update',
               '--disable-sync', '--no-first-run', ...(root ? ['--no-sandbox'] : [])];
const servers = { game: await serve(SITE, 0), before: BEFORE ? await serve(BEFORE, 0) : null };
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const byBuild = { game: [], before: [] };
try {
  for (let i = 0; i < RUNS; ++i) {
    for (const which of BEFORE ? (i % 2 ? ['before', 'game'] : ['game', 'before']) : ['game']) {
      const file = path.join(OUT, `report-${which === 'game' ? '' : 'before-'}${i + 1}.json`);
      // Not execFileSync: the servers live in this process and must keep answering.
      await promisify(execFile)(process.execPath, [cli, servers[which].url + (which === 'game' && QUERY ? '?' + QUERY : ''), '--quiet', '--output=json', `--output-path=${file}`,
        '--only-categories=performance,accessibility,best-practices,seo', `--chrome-flags=${flags.join(' ')}`],
      { env: { ...process.env, CHROME_PATH: findChromium() }, maxBuffer: 64 << 20 });
      byBuild[which].push({ load: os.loadavg()[0], report: JSON.parse(fs.readFileSync(file, 'utf8')) });
      console.error(`lighthouse ${i + 1}/${RUNS} ${which}: performance ${byBuild[which].at(-1).report.categories.performance.score * 100}`);
    }
  }
} finally {
  await servers.game.close();
  await servers.before?.close();
}
const runs = byBuild.game;

const r0 = runs[0].report;
const out = [];
out.push(`Lighthouse ${r0.lighthouseVersion}, ${r0.configSettings.formFactor} defaults ` +
         `(${r0.configSettings.throttlingMethod} throttling), ${r0.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}; ` +
         `the site served with brotli and gzip on loopback${QUERY ? `, the page as ?${QUERY}` : ''}; median of ${RUNS} runs, load average ` +
         `${runs.map((r) => r.load.toFixed(1)).join(', ')}.`);
out.push('');
out.push('| category | score (median) | runs |');
out.push('|---|---:|---:|');
for (const c of ['performance', 'accessibility', 'best-practices', 'seo']) {
  const v = runs.map((r) => Math.round(r.report.categories[c].score * 100));
  out.push(`| ${r0.categories[c].title} | **${median(v)}** | ${v.join(', ')} |`);
}
out.push('');
out.push('| metric | median | runs |');
out.push('|---|---:|---:|');
for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time',
                  'cumulative-layout-shift', 'interactive', 'mainthread-work-breakdown']) {
  const a = runs.map((r) => r.report.audits[id]).filter(Boolean);
  if (!a.length) continue;
  const v = a.map((x) => x.numericValue);
  const show = (n) => id === 'cumulative-layout-shift' ? n.toFixed(3) : `${(n / 1000).toFixed(2)} s`;
  out.push(`| ${a[0].title} | ${show(median(v))} | ${v.map(show).join(', ')} |`);
}
// What keeps a category from 100, by its audits that did not pass.
for (const c of ['accessibility', 'best-practices', 'seo']) {
  const failed = r0.categories[c].auditRefs.map((ref) => r0.audits[ref.id])
    .filter((a) => a && a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative');
  if (failed.length) out.push('', `${r0.categories[c].title}, not passed: ` + failed.map((a) => a.title).join('; ') + '.');
}
if (BEFORE) {
  const b = byBuild.before;
  const perf = (r) => Math.round(r.report.categories.performance.score * 100);
  const tbt = (r) => `${Math.round(r.report.audits['total-blocking-time'].numericValue)} ms`;
  out.push('', `In turn with the build before (${BEFORE}), load average ${b.map((r) => r.load.toFixed(1)).join(', ')}:`, '');
  out.push('| | Performance, runs | total blocking time, runs |', '|---|---:|---:|');
  out.push(`| this build | ${runs.map(perf).join(', ')} | ${runs.map(tbt).join(', ')} |`);
  out.push(`| build before | ${b.map(perf).join(', ')} | ${b.map(tbt).join(', ')} |`);
}
process.stdout.write(out.join('\n') + '\n');
