// Build-time settings of the page.

export const APP_PLATFORM: string = 'desktop';

// Pages may read this (the staff console does); true in every desktop build.
export const isNative: boolean = APP_PLATFORM !== 'web';

const API_PATH = '/api/v1';

// The build setting names the service; its API lives under /api/v1. A setting that already ends
// in that path is taken as it is. One trailing "/" is dropped either way.
export function apiBaseFrom(setting: string): string {
  const trimmed = setting.endsWith('/') ? setting.slice(0, -1) : setting;
  return trimmed.endsWith(API_PATH) ? trimmed : trimmed + API_PATH;
}

export const API_BASE: string = apiBaseFrom(
  typeof __QUILLMARK_API_BASE__ === 'string' ? __QUILLMARK_API_BASE__ : 'https://api.quillmark.app',
);

// Where agents reach the account over MCP when the service does not say.
export const MCP_DEFAULT_URL = 'https://app.quillmark.app/mcp/';
