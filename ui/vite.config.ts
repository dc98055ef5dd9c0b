import { createServer, type Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

/**
 * The document's first frame without waiting for the script: the build puts
 * the first screens' markup (rendered from the interface's components) into
 * the document's root, the entry stylesheet into the document itself, and a
 * small inline script that picks the screen into its head. The interface
 * replaces the markup with the same screen when it starts.
 */
function firstScreen(): Plugin {
  let markup = '';
  let style = '';
  let script = '';
  return {
    name: 'kelvaro-first-screen',
    apply: 'build',
    async buildStart() {
      // Run from ui/ (as `npm run build` is): its sources are the server's root.
      const server = await createServer({
        configFile: false,
        logLevel: 'error',
        appType: 'custom',
        server: { middlewareMode: true, hmr: false, ws: false },
        optimizeDeps: { noDiscovery: true, include: [] },
      });
      try {
        const m = await server.ssrLoadModule('/src/app/firstScreen/render.tsx');
        markup = m.firstScreensMarkup();
        style = m.FIRST_SCREEN_STYLE;
        script = m.firstScreenScript();
      } finally {
        await server.close();
      }
    },
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const bundle = ctx.bundle ?? {};
        // The entry stylesheet goes into the document: no request stands before the first frame.
        const out = html.replace(
          /<link rel="stylesheet"[^>]*href="\/([^"]+\.css)"[^>]*>/,
          (link, file: string) => {
            const asset = bundle[file];
            if (asset?.type !== 'asset') return link;
            Reflect.deleteProperty(bundle, file);
            return `<style>${String(asset.source)}</style>`;
          },
        );
        // The two faces the first screen's text is set in, fetched with the
        // document rather than once its style is worked out.
        const faces = Object.keys(bundle)
          .filter((f) => /\/(inter|cinzel)-latin-wght-normal-[^/]*\.woff2$/.test(f))
          .map((f) => `<link rel="preload" as="font" type="font/woff2" crossorigin href="/${f}">`)
          .join('');
        return out
          .replace('</title>', `</title>\n    ${faces}`)
          .replace(
            '</title>',
            // Inline, admitted by its hash: the host's policy lists the hash
            // of every inline script of the start page it serves.
            `</title>\n    <style>${style}</style>\n    <script>${script}</script>`,
          )
          .replace('<!--first-screens-->', markup);
      },
    },
  };
}

// The build output is compiled into the host executable; the host serves it
// from its own scheme, so asset URLs are absolute from the origin root.
export default defineConfig({
  plugins: [react(), tailwindcss(), firstScreen()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    // Keep everything in files: the content security policy allows no inline script.
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
  },
});
