// Metro for the web export: the SQLite worker loads its wasm as an asset, and the schema's .sql
// files are bundled as text so that the browser runs the same migration steps as the host.
const path = require('node:path');
const { getDefaultConfig } = require('expo/metro-config');

const config = getDefaultConfig(__dirname);
const schemaDir = path.resolve(__dirname, '../../schema');

config.resolver.assetExts = [...config.resolver.assetExts.filter((e) => e !== 'sql'), 'wasm'];
config.resolver.sourceExts = [...config.resolver.sourceExts, 'sql'];
config.watchFolders = [...(config.watchFolders ?? []), schemaDir];
config.transformer.babelTransformerPath = require.resolve('./scripts/metro-sql-transformer.js');

module.exports = config;
