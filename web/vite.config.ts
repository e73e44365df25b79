import { defineConfig } from 'vite';
import tailwindcss from '@tailwindcss/vite';

// One build setting feeds both the page and the native host: the service address.
const apiBase = process.env.QUILLMARK_API_BASE ?? 'https://api.quillmark.app';

export default defineConfig({
  base: '/',
  plugins: [tailwindcss()],
  define: {
    __QUILLMARK_API_BASE__: JSON.stringify(apiBase),
  },
  esbuild: { jsx: 'automatic' },
  build: {
    outDir: '../web-dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    target: 'es2022',
    modulePreload: { polyfill: false },
  },
  server: { port: 5173, strictPort: true, host: '127.0.0.1' },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./src/test/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
