import { applyScopeRule, SCOPE_ACTIONS, SCOPE_RESOURCES } from './mcpAccess';
import { MUTED } from './mcpLook';

export interface PermissionsProps {
  scopes: readonly string[];
  onChange: (scopes: string[]) => void;
  disabled?: boolean;
  name: string;
  allowed?: readonly string[];
}

export function Permissions({ scopes, onChange, disabled = false, name, allowed }: PermissionsProps) {
  return (
    <div className="flex flex-col gap-2">
      {SCOPE_RESOURCES.map((resource) => {
        const actions = SCOPE_ACTIONS.filter((a) => !allowed || allowed.includes(`${resource.key}:${a.key}`));
        if (actions.length === 0) return null;
        return (
          <fieldset key={resource.key} disabled={disabled} className="flex flex-col gap-1 rounded-md border p-2" style={{ borderColor: 'var(--color-border, rgba(255,255,255,0.12))' }}>
            <legend className="px-1 text-sm font-semibold">{resource.label}</legend>
            <p className="text-xs" style={MUTED}>
              {resource.detail}
            </p>
            <div className="flex flex-wrap gap-x-4 gap-y-1">
              {actions.map((action) => {
                const scope = `${resource.key}:${action.key}`;
                return (
                  <label key={scope} className="flex items-center gap-1 text-sm">
                    <input
                      type="checkbox"
                      aria-label={`${name} · ${resource.label} · ${action.label}`}
                      checked={scopes.includes(scope)}
                      onChange={(e) => onChange(applyScopeRule(scopes, resource.key, action.key, e.target.checked))}
                    />
                    {action.label}
                  </label>
                );
              })}
            </div>
          </fieldset>
        );
      })}
    </div>
  );
}
