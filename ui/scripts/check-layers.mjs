// Checks that imports between the interface's folders point one way:
//   app → features → shared → state → host
// A feature may use shared code, state and host clients, never another
// feature; only the app shell imports features. Server data is reached only
// through its area's module in state/ (which checks each answer once), so
// features and shared code never import the API client or the endpoint table.
// Test files and the test helpers may reach anything. Exits 1 and lists every
// import against the rule.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const src = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../src');
const rank = { host: 0, state: 1, shared: 2, features: 3, app: 4 };

/** The layer of a file under src/, and for features its feature folder. */
function placeOf(file) {
  const [top, second] = path.relative(src, file).split(path.sep);
  return { layer: top in rank ? top : null, feature: top === 'features' ? second : null };
}

function* sourceFiles(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* sourceFiles(full);
    else if (/\.(ts|tsx)$/.test(entry.name) && !/\.test\.(ts|tsx)$/.test(entry.name)) yield full;
  }
}

const serverDoors = new Set(['host/apiClient', 'host/endpoints'].map((f) => path.join(src, f)));
/** An import of the API client or the endpoint table, with or without its extension. */
const opensServerDoor = (target) => serverDoors.has(target.replace(/\.(ts|tsx)$/, ''));

const importPattern = /(?:\bfrom|\bimport)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g;
const faults = [];
for (const file of sourceFiles(src)) {
  const from = placeOf(file);
  if (!from.layer) continue;
  const text = fs.readFileSync(file, 'utf8');
  for (const [, spec] of text.matchAll(importPattern)) {
    const target = path.resolve(path.dirname(file), spec);
    const to = placeOf(target);
    if (!to.layer) continue;
    const upward = rank[to.layer] > rank[from.layer];
    const acrossFeatures =
      from.layer === 'features' && to.layer === 'features' && from.feature !== to.feature;
    const bypassesState =
      (from.layer === 'features' || from.layer === 'shared') && opensServerDoor(target);
    if (upward || acrossFeatures) faults.push(`${path.relative(src, file)} imports ${spec}`);
    else if (bypassesState) {
      faults.push(`${path.relative(src, file)} imports ${spec} (server data goes through state/)`);
    }
  }
}
if (faults.length > 0) {
  console.error('Imports against the layer rules (app → features → shared → state → host):');
  for (const fault of faults) console.error(`  ${fault}`);
  process.exit(1);
}
